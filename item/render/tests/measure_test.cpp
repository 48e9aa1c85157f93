// Text widths measured in the item's font, as the layout gets them.
#include <gtest/gtest.h>
#include "state/state.h"
#include "render/measure.h"

namespace {

// Measures texts with the item's font selected into a memory device context. Each test gets its
// own context from itemFontDc and hands it to release at the end, since nothing frees it
// automatically.
struct FontDc {
    HDC dc;
    HFONT font;
    HGDIOBJ replaced;
};

FontDc itemFontDc()
{
    // measureTextWidth reads this shared height for its starting rectangle.
    rowTextHeight = 10;
    FontDc context;
    context.dc = CreateCompatibleDC(nullptr);
    context.font = createItemFont();
    context.replaced = SelectObject(context.dc, context.font);
    return context;
}

void release(const FontDc& context)
{
    // The font has to be selected out before it is deleted, and the context goes last.
    SelectObject(context.dc, context.replaced);
    DeleteObject(context.font);
    DeleteDC(context.dc);
}

// The widths Wine's Tahoma gives at the item's font size.
TEST(Measure, TemplateTextsInTheItemFont)
{
    FontDc context = itemFontDc();
    struct Case {
        const WCHAR* text;
        int32_t width;
    };
    const Case cases[] = {{L"100%", 30}, {L"0.00V", 28}, {L"10:00", 27}, {L"(10:00)", 35},
                          {L"00:00", 27}, {L"<|>", 21},  {L"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(measureTextWidth(context.dc, c.text), c.width) << "text of width " << c.width;
    release(context);
}

TEST(Measure, FigureMeasuredAsItsShape)
{
    FontDc context = itemFontDc();
    struct Case {
        double figure;
        const WCHAR* shape;
    };
    // Only the first character survives, so -3.2 keeps its sign and loses its 3, while 1234.5
    // keeps the 1.
    const Case cases[] = {{512.5, L"500.0"}, {0.4, L"0.0"}, {-3.2, L"-0.0"}, {1234.5, L"1000.0"}};
    for (const Case& c : cases) {
        int32_t shapeWidth = measureTextWidth(context.dc, c.shape);
        // Without this, two widths of zero would compare equal and pass.
        EXPECT_GT(shapeWidth, 10);
        EXPECT_EQ(measureFigureWidth(context.dc, c.figure), shapeWidth) << c.figure;
    }
    release(context);
}

}  // namespace
