// velmar-render: the default chart of a type, rendered off screen and saved as a picture.
#include <iostream>
#include <string>
#include <vector>

#include "app/HeapSettings.h"
#include "app/RenderCommand.h"

int main(int argc, char** argv) {
  TuneHeapForDrawing();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return RunRenderCommand(args, std::cout, std::cerr);
}
