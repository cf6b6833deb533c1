#pragma once
// The common widgets and their shared look.
