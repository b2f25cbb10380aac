#pragma once

// Window geometry is given in twips; the screen has 15 twips a pixel. Every
// conversion between the two, and every other rounding of window units, goes
// through the one rule here: to the nearest whole number, a value exactly
// halfway to the even neighbour (as stored twips are rounded). A whole
// number of twips never lies halfway between two pixels (15 is odd), so the
// pixels of every whole value ever stored stay what they were; a negative
// value rounds like its positive twin. Results beyond the range of int are
// held at its ends, and a value that is no number gives 0.
namespace platform {

constexpr int kTwipsPerPixel = 15;

double roundHalfEven(double value);
// roundHalfEven as an int, held within the range of int.
int roundToInt(double value);

int twipsToPixels(double twips);
int pixelsToTwips(double pixels);

} // namespace platform
