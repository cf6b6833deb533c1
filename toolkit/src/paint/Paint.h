#pragma once
// Painting: pixel buffers, the painter, fonts and text, images and PNG decoding.
#include "paint/BitmapFile.h"
#include "paint/Colour.h"
#include "paint/Font.h"
#include "paint/Gradient.h"
#include "paint/Image.h"
#include "paint/Painter.h"
#include "paint/PngDecoder.h"
#include "paint/TargetBuffer.h"
