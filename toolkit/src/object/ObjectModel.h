#pragma once
// Object model: the object tree, type identity and checked casts; properties, delegates and signals.
#include "object/Delegate.h"
#include "object/Object.h"
#include "object/Property.h"
#include "object/Reflection.h"
#include "object/SharedPtr.h"
#include "object/Signal.h"
#include "object/TypeInfo.h"
