// contact_sheet.h -- one picture of a whole headless run (--contact-sheet).
#pragma once

#include <cstdint>
#include <string>

namespace nebula::plat {

constexpr int kContactSheetEvery = 210;  // display ticks: three seconds
// Forgets the thumbnails taken so far.
void ContactSheetReset();
// A thumbnail of the display as it is now, labelled with `tick`.
void ContactSheetAdd(int64_t tick);
// Writes the thumbnails as one PNG; false with the reason.
bool ContactSheetWrite(const std::string& file, std::string* error);

}  // namespace nebula::plat
