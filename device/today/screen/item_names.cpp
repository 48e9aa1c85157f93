// The item's key and files, which the installer's readers check targets against as well as the host uses.
#include "registration.h"

const WCHAR itemKey[] = L"Software\\Microsoft\\Today\\Items\\Kelvandrix";
const WCHAR* const pluginFiles[3] = {L"\\Windows\\Kelvandrix.dll", L"\\Windows\\Kelvandrix_pre30.dll",
                                     L"\\Windows\\Kelvandrix_remove30.dll"};
