// Text widths in the item's font: fixed texts, and figures by their shape rather than their digits.
#include "measure.h"
#include "texts.h"
#include "../platform/text.h"
#include "../state/state.h"

namespace {

const WCHAR itemFontFace[] = L"Tahoma";

}  // namespace

HFONT createItemFont(int32_t characterHeight)
{
    LOGFONTW font = {};
    font.lfHeight = -characterHeight;  // negative: the characters' height rather than the cell's
    font.lfWeight = FW_NORMAL;
    copyText(font.lfFaceName, LF_FACESIZE, itemFontFace);
    return CreateFontIndirectW(&font);
}

// DT_CALCRECT sets the right edge from the text itself.
int32_t measureTextWidth(HDC dc, const WCHAR* text)
{
    RECT extent = {0, 0, 0, rowTextHeight};
    DrawTextW(dc, text, int(wcslen(text)), &extent, DT_CALCRECT | DT_SINGLELINE);
    return extent.right - extent.left;
}

int32_t measureFigureWidth(HDC dc, double figure)
{
    WCHAR shape[textBufferLength];
    figureTemplate(shape, textBufferLength, figure);
    return measureTextWidth(dc, shape);
}

void figureTemplate(WCHAR* text, int length, double figure)
{
    formatFigure(text, length, figure);
    for (int at = 1; at < length && text[at]; ++at)
        if (text[at] != L'.')
            text[at] = L'0';
}
