// Start-up settings of the C library's heap for programs that draw charts.
#pragma once

// Keeps freed memory at the top of the heap for reuse instead of giving it back to the system
// after every frame: each redraw frees and takes again a few large blocks (the GL driver's vertex
// uploads, text), and trimming the heap each time cost more than the drawing itself. Call once,
// first thing in main.
void TuneHeapForDrawing();
