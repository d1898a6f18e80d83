// The tools' built-in picture: a panel drawn by code, with a title bar, bars of text-like
// blocks, gradients and a semi-transparent region, so that motion and alpha both show.
#ifndef UIANIM_TOOLS_BUILTINPICTURE_H
#define UIANIM_TOOLS_BUILTINPICTURE_H

#include "Picture.h"

Picture BuiltinPicture(int width, int height);

#endif
