#pragma once
// The captions of the six status bytes' flags, as the status window shows
// them and fpctl prints them.

// The caption of status flag (byte, bit) and of each byte's group; "" outside 0..5.
const char* StatusFlagCaption(int byte, int bit);
const char* StatusGroupCaption(int byte);
