// The save-card layer that the save-file code brackets its work with. Saves live on the
// disk, so the card is always there, formatted and roomy.
#pragma once

#include <cstdint>
#include <span>

inline constexpr int32_t MEMORY_CARD_FREE_KILOBYTES = 8192;

// Read by the save-file code; cleared at start-up.
extern int32_t memory_card_changed;

void init_memory_cards();
int32_t memory_card_system_available();
int32_t is_memory_card_present();
int32_t is_memory_card_formatted();
void begin_memory_card_access();
void end_memory_card_access();
int32_t get_memory_card_free_kilobytes();
// The whole kilobytes that files of these byte sizes take together; 0 for no files.
int32_t kilobytes_needed(int32_t count, std::span<const int32_t> sizes);
