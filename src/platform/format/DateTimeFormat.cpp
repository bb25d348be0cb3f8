#include "DateTimeFormat.h"
