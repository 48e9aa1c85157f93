// The CAB installer's contract with its setup DLL: the four hooks it calls by name and the codes they answer.
#pragma once
#include <windows.h>

enum InstallInitCode { codeINSTALL_INIT_CONTINUE = 0, codeINSTALL_INIT_CANCEL };
enum InstallExitCode { codeINSTALL_EXIT_DONE = 0, codeINSTALL_EXIT_UNINSTALL };
enum UninstallInitCode { codeUNINSTALL_INIT_CONTINUE = 0, codeUNINSTALL_INIT_CANCEL };
enum UninstallExitCode { codeUNINSTALL_EXIT_DONE = 0 };

// Before the package's files are copied.
typedef InstallInitCode(WINAPI* InstallInitFn)(HWND installer, BOOL firstCall, BOOL earlierVersion,
                                               const WCHAR* folder);
// After the copy, with the numbers of folders, files, registry keys, registry values and shortcuts that failed.
typedef InstallExitCode(WINAPI* InstallExitFn)(HWND installer, const WCHAR* folder, WORD failedFolders,
                                               WORD failedFiles, WORD failedKeys, WORD failedValues,
                                               WORD failedShortcuts);
// Before the package's files are removed.
typedef UninstallInitCode(WINAPI* UninstallInitFn)(HWND installer, const WCHAR* folder);
// After they are removed.
typedef UninstallExitCode(WINAPI* UninstallExitFn)(HWND installer);
