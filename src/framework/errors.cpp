#include "framework/errors.h"
