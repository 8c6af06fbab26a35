#include "forms/RunForm.h"
