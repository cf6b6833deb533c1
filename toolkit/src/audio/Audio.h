#pragma once
// Audio: one-shot wave playback.
