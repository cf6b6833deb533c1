#pragma once
// The common widgets and their shared look.
#include "common/AbstractValueWidget.h"
#include "common/CheckableWidget.h"
#include "common/Images.h"
#include "common/LineEdit.h"
#include "common/Look.h"
#include "common/Placeholders.h"
#include "common/ProgressBar.h"
#include "common/Range.h"
#include "common/Slider.h"
#include "common/SliderBase.h"
#include "common/SliderR.h"
