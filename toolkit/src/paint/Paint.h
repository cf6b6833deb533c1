#pragma once
// Painting: pixel buffers, the painter, fonts and text, images and PNG decoding.
