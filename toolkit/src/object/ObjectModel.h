#pragma once
// Object model: the object tree, type identity and checked casts; properties, delegates and signals.
