#pragma once

// Every test program starts without a display, with the staged program data and the test
// driver at hand; a variable already set by the caller wins.
void setUpTestEnvironment();
