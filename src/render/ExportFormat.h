// The picture formats a chart is exported to.
#pragma once

enum class ExportFormat { Bmp, Jpeg, Png };
