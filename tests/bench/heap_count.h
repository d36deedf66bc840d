// The benchmark programs' allocation counter: their global operator new is replaced to count.
#pragma once

long HeapAllocations();
