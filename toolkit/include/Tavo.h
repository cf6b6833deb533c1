#pragma once
// Tavo: everything public of the toolkit for the platform it was built for.
#include "foundation/Foundation.h"
#include "object/ObjectModel.h"
#include "paint/Paint.h"
#include "widgets/Widgets.h"
#include "common/CommonWidgets.h"
#include "xml/Xml.h"
#include "net/Net.h"
#include "audio/Audio.h"
// The platform's own additions, from the platform folder the build was made with.
#include "TavoPlatform.h"
