#include "LMRManip.h"

int main(void) { return 0; }
