#include "dialog_template.h"

namespace {

// A class or name field of a dialog template: 0xFFFF and an ordinal, or a text ending in 0.
const WORD* skipField(const WORD* at)
{
    if (*at == 0xFFFF)
        return at + 2;
    while (*at++) {
    }
    return at;
}

const WORD* alignToDword(const WORD* at, const BYTE* base)
{
    size_t offset = reinterpret_cast<const BYTE*>(at) - base;
    return reinterpret_cast<const WORD*>(base + ((offset + 3) & ~size_t(3)));
}

ControlKind kindOf(const WORD* classField, DWORD style)
{
    bool button, edit;
    if (*classField == 0xFFFF) {
        button = classField[1] == 0x0080;
        edit = classField[1] == 0x0081;
    } else {
        button = lstrcmpiW(reinterpret_cast<const WCHAR*>(classField), L"Button") == 0;
        edit = lstrcmpiW(reinterpret_cast<const WCHAR*>(classField), L"Edit") == 0;
    }
    if (edit)
        return editBox;
    if (!button)
        return otherControl;
    switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return checkBox;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return radioButton;
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        return pushButton;
    }
    return otherControl;
}

// Where the two forms of a dialog template hold their fields, in bytes: the extended form (DIALOGEX) leads
// with its version and signature and gives each control a help ID and a 4-byte ID, the plain form (DIALOG)
// does neither. The device's dialog manager takes either, so the host reads either.
struct TemplateForm {
    int style;        // of the dialog
    int count;        // of its controls
    int menu;         // the first of the menu, class and caption fields
    int fontSkip;     // the font's size (and for the extended form weight, italic and character set) before its name
    int itemStyle;    // in each control
    int itemId;
    bool wideId;
    int itemClass;
};
const TemplateForm plainForm = {0, 8, 18, 2, 0, 16, false, 18};
const TemplateForm extendedForm = {12, 16, 26, 6, 8, 20, true, 24};

}  // namespace

void readTemplateControls(const BYTE* base, std::vector<TemplateControl>& controls)
{
    const WORD* header = reinterpret_cast<const WORD*>(base);
    const TemplateForm& form = header[0] == 1 && header[1] == 0xFFFF ? extendedForm : plainForm;
    DWORD style = *reinterpret_cast<const DWORD*>(base + form.style);
    WORD count = *reinterpret_cast<const WORD*>(base + form.count);
    const WORD* at = skipField(skipField(skipField(reinterpret_cast<const WORD*>(base + form.menu))));
    if (style & DS_SETFONT)
        at = skipField(reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(at) + form.fontSkip));
    for (WORD i = 0; i < count; ++i) {
        const BYTE* item = reinterpret_cast<const BYTE*>(alignToDword(at, base));
        DWORD itemStyle = *reinterpret_cast<const DWORD*>(item + form.itemStyle);
        int id = form.wideId ? int(*reinterpret_cast<const DWORD*>(item + form.itemId))
                             : int(*reinterpret_cast<const WORD*>(item + form.itemId));
        const WORD* classField = reinterpret_cast<const WORD*>(item + form.itemClass);
        controls.push_back({id, kindOf(classField, itemStyle)});
        at = skipField(skipField(classField));
        at = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(at + 1) + *at);
    }
}
