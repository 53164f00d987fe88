// The main window's image list (ilImages): the program's own small pictures at the indices the
// shell and the modules use: the recorder marks (42 on, 48 blinking off), the status message
// icons (49 done, 51 information, 52 error), the connection window (135), the schema compare
// states (242 source only, 243 different, 244 destination only), the compare and migration
// commands (241, 220), the print command (44), a
// reported error (179) and the server types (GetServertypeImage). Indices without a picture of
// their own hold an empty icon.
#pragma once

class TImageList;

// How many entries the list starts with (modules append theirs after them)
constexpr int KLR_MAIN_IMAGE_COUNT = 280;

// Fills an empty list; main thread (draws with QPainter)
void FillMainImages(TImageList& images);
