// The controls of a dialog template as the resource compiler writes it, in either of its two forms.
#pragma once
#include <windows.h>
#include <vector>

enum ControlKind { checkBox, radioButton, editBox, pushButton, otherControl };

struct TemplateControl {
    int id;
    ControlKind kind;
};

// The header, its menu, class, caption and font, then each control on a 4-byte boundary.
void readTemplateControls(const BYTE* base, std::vector<TemplateControl>& controls);
