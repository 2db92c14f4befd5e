#pragma once

namespace nox {

// Makes the pictures compiled into the program available as ":/pictures/...".
void LoadPictures();

}  // namespace nox
