// The Today window's answers about its look, as the host, the benchmark and the tests give them to the item.
#include <gtest/gtest.h>
#include "stand_in.h"

namespace {

const COLORREF text = RGB(10, 20, 30), other = RGB(40, 50, 60), watermark = RGB(70, 80, 90);

// The colour of one pixel of the box that a watermark answer filled, drawn into a bitmap of its own.
struct Drawn {
    LRESULT answer;
    COLORREF pixel;
};

Drawn drawWatermark(HWND today, HWND item, RECT box)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 20, 20};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    TODAYDRAWWATERMARKINFO info = {dc, box, item};
    Drawn drawn = {SendMessageW(today, TODAYM_DRAWWATERMARK, 0, LPARAM(&info)), GetPixel(dc, box.left, box.top)};
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return drawn;
}

int paintedOffset;
void recordOffset(HDC dc, const RECT& box, int offsetX)
{
    paintedOffset = offsetX;
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

TEST(TodayLook, TheWindowAnswersTheLookItWasMadeWith)
{
    struct Case {
        const char* what;
        TodayLook look;
        LRESULT textColour, otherColour, watermarkAnswer;
        COLORREF watermarkPixel;
    };
    const Case cases[] = {
        {"answers", {true, text, other, watermark}, LRESULT(text), LRESULT(other), 1, watermark},
        {"no answers: DefWindowProc's zeros, nothing drawn", {false, text, other, watermark}, 0, 0, 0, RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND today = createTodayWindow(c.look, L"Today", itemWidth, 40, false);
        ASSERT_NE(today, nullptr);
        EXPECT_EQ(SendMessageW(today, TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0), c.textColour);
        EXPECT_EQ(SendMessageW(today, TODAYM_GETCOLOR, TODAYCOLOR_TEXT + 1, 0), c.otherColour);
        Drawn drawn = drawWatermark(today, today, {2, 3, 12, 9});
        EXPECT_EQ(drawn.answer, c.watermarkAnswer);
        EXPECT_EQ(drawn.pixel, c.watermarkPixel);
        destroyTodayWindow(today);
    }
}

// A painted watermark lines up with the Today window's own: the painter learns where the item's box starts.
TEST(TodayLook, APaintedWatermarkLearnsWhereTheItemLies)
{
    TodayLook look = {true, text, other, watermark, recordOffset};
    HWND today = createTodayWindow(look, L"Today", itemWidth, 40, false);
    HWND item = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 30, 5, 100, 20, today, nullptr, nullptr, nullptr);
    paintedOffset = -1;
    Drawn drawn = drawWatermark(today, item, {0, 0, 10, 5});
    EXPECT_EQ(drawn.answer, 1);
    EXPECT_EQ(paintedOffset, 30);
    EXPECT_EQ(drawn.pixel, RGB(255, 255, 255));
    DestroyWindow(item);
    destroyTodayWindow(today);
}

// Two windows share the class; it goes with the last, so that a later window registers it afresh.
TEST(TodayLook, TheClassGoesWithTheLastWindow)
{
    HWND first = createTodayWindow({}, L"Today", itemWidth, 40, false);
    HWND second = createTodayWindow({}, L"Other program", 10, 10, false);
    WCHAR className[64] = {};
    ASSERT_GT(GetClassNameW(first, className, 64), 0);
    WNDCLASSW registered;
    destroyTodayWindow(first);
    EXPECT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), className, &registered));
    destroyTodayWindow(second);
    EXPECT_FALSE(GetClassInfoW(GetModuleHandleW(nullptr), className, &registered));
    HWND again = createTodayWindow({}, L"Today", itemWidth, 40, false);
    EXPECT_NE(again, nullptr);
    destroyTodayWindow(again);
}

}  // namespace
