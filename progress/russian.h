#pragma once

// Russian numbers and nouns after numbers live with the figures, which
// need them too.
#include "figures/russian_numbers.h"
