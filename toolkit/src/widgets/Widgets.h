#pragma once
// Widget framework: the widget base, events and their dispatch, box layout.
