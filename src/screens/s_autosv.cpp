#include "screens/s_autosv.h"

void start_autosave(int32_t /*kind*/) {}
