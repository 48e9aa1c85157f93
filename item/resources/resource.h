// Resource numbers of the item plug-in.
#pragma once

#define IDI_ITEM 101
#define IDI_BATTERY_ROW 102
#define IDI_MEMORY_ROW 103
#define IDI_CARD_ROW 104
#define IDI_UPTIME_ROW 105
#define IDD_OPTIONS 500
