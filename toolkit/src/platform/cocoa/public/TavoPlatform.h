#pragma once
// What this build adds to Tavo.h: nothing beyond the portable interface.
