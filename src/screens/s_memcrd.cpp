#include "screens/s_memcrd.h"

void start_memory_card_screen(int32_t /*operation*/, int32_t /*file_type*/) {}
