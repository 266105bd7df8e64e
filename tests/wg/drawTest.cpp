/*
 * Draws into small in-memory canvases and checks the resulting pixels for bevels, button faces,
 * fills, glyphs and images. Each test starts from or clears to a background colour that none of
 * the drawing uses, draws at a known place, and then compares whole pictures, colour counts or
 * single pixels. Several tests also select a brush or pen beforehand and look at it afterwards,
 * because some functions restore the DC's objects and wgBevelDraw does not.
 */
#include <gtest/gtest.h>

#include <string>

#include "image/image.h"
#include "wg/wgBase.h"
#include "wgTestSupport.h"

namespace {

// Unlike any other colour in this list, so a pixel that was not drawn on can be told from one that
// was.
const COLORREF background = RGB(1, 2, 3);
const COLORREF highlight = RGB(206, 203, 206);
const COLORREF dark = RGB(50, 50, 50);
const COLORREF shadow = RGB(99, 101, 99);
const COLORREF light = RGB(192, 192, 192);
const COLORREF checked = RGB(200, 200, 128);

// A picture of a small canvas as rows of letters: H highlight, D dark, S shadow, L light,
// Y checked yellow, . background, ? anything else.
std::string picture(const DibCanvas& c, int w, int h)
{
    std::string s;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            COLORREF p = c.pixel(x, y);
            char ch = '?';
            if (p == highlight)
                ch = 'H';
            else if (p == dark)
                ch = 'D';
            else if (p == shadow)
                ch = 'S';
            else if (p == light)
                ch = 'L';
            else if (p == checked)
                ch = 'Y';
            else if (p == background)
                ch = '.';
            // Rows run from top to bottom and each ends in a line break, so a failed comparison
            // prints the two pictures as text.
            s += ch;
        }
        s += '\n';
    }
    return s;
}

TEST(Bevel, StylesPixelByPixel)
{
    // Dark is drawn over highlight in a raised bevel, so the top right and bottom left corners are
    // dark; in a sunken one they are highlight. The double style puts a raised 3 by 3 bevel inside
    // a sunken 5 by 5 one and leaves the last row and column of the requested 6 by 6 alone.
    struct Case {
        int style, w, h;
        const char* expected;
    } cases[] = {
        {WG_BEVEL_RAISED, 3, 3, "HHD\nH.D\nDDD\n"},
        {WG_BEVEL_SUNKEN, 3, 3, "DDH\nD.H\nHHH\n"},
        {WG_BEVEL_RAISED, 4, 2, "HHHD\nDDDD\n"},
        {WG_BEVEL_DOUBLE, 6, 6, "DDDDH.\nDHHDH.\nDH.DH.\nDDDDH.\nHHHHH.\n......\n"},
    };
    for (const Case& c : cases) {
        DibCanvas canvas(8, 8, background);
        EXPECT_EQ(wgBevelDraw(canvas.dc, 0, 0, c.w, c.h, c.style), 1);
        EXPECT_EQ(picture(canvas, c.w, c.h), c.expected) << "style " << c.style << " " << c.w << "x" << c.h;
        // The three colours must add up to all 64 pixels of the canvas, so no other colour was
        // used, inside the bevel or around it.
        EXPECT_EQ(canvas.count(background, 0, 0, 8, 8) + canvas.count(highlight, 0, 0, 8, 8) +
                      canvas.count(dark, 0, 0, 8, 8),
                  64);
    }
}

TEST(Bevel, UnknownStyleDrawsNothingAndSelectsHollowBrush)
{
    DibCanvas canvas(8, 8, background);
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    // A style that is not known still counts as success. It draws no pixel but replaces the
    // selected white brush with the hollow one, and that stays selected.
    EXPECT_EQ(wgBevelDraw(canvas.dc, 0, 0, 5, 5, 7), 1);
    EXPECT_EQ(canvas.count(background, 0, 0, 8, 8), 64);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), GetStockObject(NULL_BRUSH));
    RECT r = {1, 1, 4, 4};
    EXPECT_EQ(wgBevelDrawRect(canvas.dc, &r, WG_BEVEL_RAISED), 1);
    EXPECT_EQ(canvas.pixel(1, 1), highlight);
    // The right and bottom of the rectangle are exclusive: from 1 to 4 the last pixel drawn is 3.
    EXPECT_EQ(canvas.pixel(3, 3), dark);
    EXPECT_EQ(wgBevelDraw(nullptr, 0, 0, 5, 5, 0), 0);
    EXPECT_EQ(wgBevelDrawRect(canvas.dc, nullptr, 0), 0);
}

TEST(FrameControl, RaisedAndPushedFaces)
{
    // Bit 0x200 turns the raised face into a sunken one and moves the shadow from the inner right
    // and bottom to the inner top and left. Adding 0x400 changes the light face to yellow.
    struct Case {
        int state;
        const char* expected;
    } cases[] = {
        {0x10, "HHHHD\nHLLSD\nHLLSD\nHSSSD\nDDDDD\n"},
        {0x210, "DDDDH\nDSSSH\nDSLLH\nDSLLH\nHHHHH\n"},
        {0x610, "DDDDH\nDSSSH\nDSYYH\nDSYYH\nHHHHH\n"},
    };
    for (const Case& c : cases) {
        DibCanvas canvas(5, 5, background);
        HGDIOBJ brush = GetStockObject(GRAY_BRUSH);
        SelectObject(canvas.dc, brush);
        RECT r = {0, 0, 5, 5};
        EXPECT_EQ(wgDrawFrameControl(canvas.dc, &r, 0, c.state), 1);
        EXPECT_EQ(picture(canvas, 5, 5), c.expected) << std::hex << c.state;
        // The caller's brush must be selected again after the call.
        EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), brush);
    }
    RECT r = {0, 0, 5, 5};
    EXPECT_EQ(wgDrawFrameControl(nullptr, &r, 0, 0), 0);
}

TEST(FillRect, FillsAndRestoresBrush)
{
    DibCanvas canvas(6, 6, background);
    HGDIOBJ brush = GetStockObject(GRAY_BRUSH);
    SelectObject(canvas.dc, brush);
    RECT r = {1, 2, 4, 5};
    EXPECT_EQ(wgFillRect(canvas.dc, &r, wgGetSysColorBrush(COLOR_3DLIGHT)), 1);
    EXPECT_EQ(canvas.count(light, 1, 2, 4, 5), 9);
    // The same count over the whole canvas shows that no pixel outside the 3 by 3 rectangle was
    // filled.
    EXPECT_EQ(canvas.count(light, 0, 0, 6, 6), 9);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), brush);
}

// Samples a few telling pixels of each arrow instead of whole pictures. All four are drawn at the
// same point, so the canvas is cleared in between; otherwise pixels of the previous arrow could
// satisfy a check.
TEST(Glyphs, ArrowsRestorePenAndUseTheirColours)
{
    DibCanvas canvas(32, 32, background);
    HGDIOBJ pen = GetStockObject(BLACK_PEN);
    SelectObject(canvas.dc, pen);
    EXPECT_EQ(wgArrowUpDraw(canvas.dc, 10, 10), 1);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), pen);
    EXPECT_EQ(canvas.pixel(10, 10), highlight);  // apex, start of the highlight
    EXPECT_EQ(canvas.pixel(6, 14), highlight);   // along the left side
    EXPECT_EQ(canvas.pixel(8, 15), dark);        // the base
    EXPECT_EQ(canvas.pixel(12, 12), shadow);     // inner right side
    canvas.clear(background);
    EXPECT_EQ(wgArrowDownDraw(canvas.dc, 10, 10), 1);
    EXPECT_EQ(canvas.pixel(7, 10), highlight);   // top edge
    EXPECT_EQ(canvas.pixel(13, 12), dark);       // right side towards the apex
    canvas.clear(background);
    EXPECT_EQ(wgArrowLeftDraw(canvas.dc, 10, 10), 1);
    EXPECT_EQ(canvas.pixel(12, 12), dark);
    EXPECT_EQ(canvas.pixel(12, 8), highlight);
    canvas.clear(background);
    EXPECT_EQ(wgArrowRightDraw(canvas.dc, 10, 10), 1);
    EXPECT_EQ(canvas.pixel(10, 7), highlight);
    EXPECT_EQ(canvas.pixel(13, 12), dark);
}

// The raised and pressed buttons cover 12 by 12 pixels, with highlight and dark exchanged between
// the two states. Pressing the close button also moves its cross one pixel right and down, from
// (2, 2) to (3, 3).
TEST(Glyphs, CaptionButtonsRaisedAndPressed)
{
    DibCanvas canvas(20, 20, background);
    EXPECT_EQ(wgCloseGlyphDraw(canvas.dc, 0, 0), 1);
    EXPECT_EQ(canvas.pixel(0, 0), highlight);
    EXPECT_EQ(canvas.pixel(11, 11), dark);
    EXPECT_EQ(canvas.pixel(10, 5), shadow);
    EXPECT_EQ(canvas.pixel(2, 2), dark);      // start of the cross
    EXPECT_EQ(canvas.pixel(8, 8), dark);
    EXPECT_EQ(canvas.pixel(9, 9), background); // the end point is not drawn
    canvas.clear(background);
    EXPECT_EQ(wgCloseGlyphPressedDraw(canvas.dc, 0, 0), 1);
    EXPECT_EQ(canvas.pixel(0, 0), dark);
    EXPECT_EQ(canvas.pixel(11, 11), highlight);
    EXPECT_EQ(canvas.pixel(5, 1), shadow);
    EXPECT_EQ(canvas.pixel(3, 3), dark);
    EXPECT_EQ(canvas.pixel(2, 2), background);
    canvas.clear(background);
    EXPECT_EQ(wgMinimizeGlyphDraw(canvas.dc, 0, 0), 1);
    // The bar is 8 by 2 pixels, so 16 dark ones mean that the counted area is completely filled.
    EXPECT_EQ(canvas.count(dark, 2, 8, 10, 10), 16);
    canvas.clear(background);
    EXPECT_EQ(wgMaximizeGlyphPressedDraw(canvas.dc, 0, 0), 1);
    EXPECT_EQ(canvas.pixel(0, 0), dark);
    // The top of the box is two pixels thick, 8 by 2 again, while the two checks after it sample
    // its left and right sides.
    EXPECT_EQ(canvas.count(dark, 2, 2, 10, 4), 16);
    EXPECT_EQ(canvas.pixel(2, 8), dark);
    EXPECT_EQ(canvas.pixel(9, 5), dark);
    canvas.clear(background);
    EXPECT_EQ(wgStackGlyphDraw(canvas.dc, 0, 0), 1);
    EXPECT_EQ(canvas.pixel(0, 0), dark);    // sunken outer edge of the first double bevel
    EXPECT_EQ(canvas.pixel(13, 13), highlight);
}

TEST(ImageBlit, GreyRowsGoThroughTheGreyTable)
{
    Image* image = imageCreate(5, 3, colorModeGray);
    ASSERT_NE(image, nullptr);
    // Rows of five grey samples are padded to eight bytes. The fill below relies on this with its
    // fixed y * 8, so a different stride has to stop the test here.
    ASSERT_EQ(imageChannelStride(image, 0), 8);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            image->channels[0].firstSample[y * 8 + x] = (uint8_t)(x * 40 + y * 7);
    DibCanvas canvas(10, 6, background);
    EXPECT_EQ(wgImageBlit(canvas.dc, image, 2, 1), 1);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) {
            // The largest value is 4 * 40 + 2 * 7 = 174, so nothing wraps in a byte, and
            // neighbouring rows and columns differ enough to reveal a shift.
            int v = x * 40 + y * 7;
            EXPECT_EQ(canvas.pixel(x + 2, y + 1), RGB(v, v, v)) << x << "," << y;
        }
    // With the image at x = 2 and five wide, columns 1 and 7 are the first ones outside it on
    // either side.
    EXPECT_EQ(canvas.pixel(7, 1), background);
    EXPECT_EQ(canvas.pixel(1, 1), background);
    imageFree(image);
}

TEST(ImageBlit, RgbViewsAndCmyk)
{
    Image* image = imageCreate(7, 4, colorModeRgb);
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 7; x++) {
            int stride = imageChannelStride(image, 0);
            // The three channels are interleaved: each starts at its own first sample and steps
            // three bytes per pixel. Red depends on x and green on y, so a pixel's colour tells
            // where it came from.
            image->channels[0].firstSample[y * stride + x * 3] = (uint8_t)(x * 30); // red
            image->channels[1].firstSample[y * stride + x * 3] = (uint8_t)(y * 50); // green
            image->channels[2].firstSample[y * stride + x * 3] = 77;                // blue
        }
    DibCanvas canvas(10, 6, background);
    EXPECT_EQ(wgImageBlit(canvas.dc, image, 0, 0), 1);
    EXPECT_EQ(canvas.pixel(3, 2), RGB(90, 100, 77));
    EXPECT_EQ(canvas.pixel(6, 3), RGB(180, 150, 77));

    // A view's rows are the parent's: shown through a copy, not skewed.
    Image* view = imageCloneHeader(image);
    ASSERT_NE(view, nullptr);
    // The view covers 3 by 2 pixels from (2, 1). Its pixel (0, 0) is the parent's (2, 1), red 60
    // and green 50, and its (2, 1) is the parent's (4, 2), red 120 and green 100.
    ASSERT_TRUE(imageSetView(view, image, 2, 1, 3, 2));
    canvas.clear(background);
    EXPECT_EQ(wgImageBlit(canvas.dc, view, 0, 0), 1);
    EXPECT_EQ(canvas.pixel(0, 0), RGB(60, 50, 77));
    EXPECT_EQ(canvas.pixel(2, 1), RGB(120, 100, 77));
    // The view is three pixels wide, so column 3 must remain background although the parent has
    // more pixels there.
    EXPECT_EQ(canvas.pixel(3, 0), background);
    // The view is released before the parent whose rows it uses.
    imageFree(view);
    imageFree(image);

    Image* cmyk = imageCreate(2, 2, colorModeCmyk);
    ASSERT_NE(cmyk, nullptr);
    canvas.clear(background);
    EXPECT_EQ(wgImageBlit(canvas.dc, cmyk, 0, 0), 1);
    EXPECT_EQ(canvas.pixel(1, 1), RGB(255, 255, 255)); // no ink is white paper
    imageFree(cmyk);

    EXPECT_EQ(wgImageBlit(canvas.dc, nullptr, 0, 0), 0);
    EXPECT_EQ(wgImageBlit(nullptr, cmyk, 0, 0), 0);
}

} // namespace
