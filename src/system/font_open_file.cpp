// The desktops open the face's file.
#include "font_open.hpp"

FontPtr open_font_face(const FontFace& face, int size) { return FontPtr{TTF_OpenFont(face.file.c_str(), size)}; }
