#pragma once

// How the lookup dialogs that take their settings as arguments present the rows: a plain
// pick list, or with the search panel.
enum pgStyle { pgSingle, pgWordSearch };
