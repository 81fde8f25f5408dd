#pragma once

class UITableView;

// The detail table's prototype cells: registers "DetailTitleCell", "DetailTitleTextCell",
// "DetailCountCell" and "DetailContentTitleCell" on the table, each built with its labels and woken.
void registerDetailPrototypeCells(UITableView& table);
