// Text widths in the item's font: fixed texts, and figures by their shape rather than their digits.
#include "measure.h"
#include "texts.h"
#include "../host/state.h"

namespace {

int32_t measureFrom(HDC dc, const WCHAR* text, LONG initialRight)
{
    RECT extent = {0, 0, initialRight, rowTextHeight};
    DrawTextW(dc, text, lstrlenW(text), &extent, DT_CALCRECT | DT_SINGLELINE);
    return extent.right - extent.left;
}

}  // namespace

HFONT createItemFont()
{
    LOGFONTW font = {};
    font.lfHeight = -11;
    font.lfWeight = FW_NORMAL;
    lstrcpynW(font.lfFaceName, L"Tahoma", LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

int32_t measureTextWidth(HDC dc, const WCHAR* text)
{
    return measureFrom(dc, text, 0);
}

int32_t measureFigureWidth(HDC dc, double figure)
{
    figureTemplate(textBuffer, textBufferLength, figure);
    return measureFrom(dc, textBuffer, 10);
}

void figureTemplate(WCHAR* text, int length, double figure)
{
    formatFigure(text, length, figure);
    for (int at = 1; at < length && text[at]; ++at)
        if (text[at] != L'.')
            text[at] = L'0';
}
