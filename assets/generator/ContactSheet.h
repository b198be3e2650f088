#pragma once
#include "Painting.h"

namespace zorvan::assets {

// One picture to look at: a mock battle scene built from the pictures, every picture on a
// tile with its file name, and a strip of wave frames.
QImage contactSheet(const PictureSet& pictures, const std::map<int, QImage>& wave);

}  // namespace zorvan::assets
