#include "framework/core/errors.h"
