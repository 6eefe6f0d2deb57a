// The records a data source is made of: data points, series and axis labels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Packed colour 0x00BBGGRR.
using PackedColor = uint32_t;

constexpr int kFillSingleColor = 40;

// One data point; also the record by which points are handed in and out of a data source.
class CDataPoint {
 public:
  CDataPoint() = default;
  CDataPoint(const CDataPoint&) = default;
  CDataPoint(CDataPoint&&) noexcept = default;
  CDataPoint& operator=(const CDataPoint&) = default;
  CDataPoint& operator=(CDataPoint&&) noexcept = default;
  virtual ~CDataPoint() = default;

  // Copies the label (at most max - 1 characters and a terminator): 0, or 1 when nothing could be
  // copied. Without a label "" is written (when max > 0) and the result is 1.
  virtual int GetLabel(char* buffer, size_t max) const;
  // Stores a copy of text (null clears the label): 0, or 1 when the copy cannot be made.
  virtual int SetLabel(const char* text);

  // The stored label, or null.
  const char* LabelText() const { return Label ? Label->c_str() : nullptr; }

  PackedColor Color1 = 0;
  PackedColor Color2 = 0;
  int FillStyle = kFillSingleColor;
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
  double Size = 0.0;
  int Texture = 0;
  int InheritTexture = 1;
  int InheritFill = 1;
  int Exploded = 0;
  int Hidden = 0;

 private:
  std::optional<std::string> Label;
};

// Copies every field of source into destination, the label through destination's SetLabel.
// 0, or 1 when the label could not be copied (the other fields are copied all the same).
int CopyPoint(CDataPoint& destination, const CDataPoint& source);

class CDataSeries {
 public:
  CDataSeries() = default;
  CDataSeries(const CDataSeries&) = delete;
  CDataSeries& operator=(const CDataSeries&) = delete;
  virtual ~CDataSeries() = default;

  int PointCount() const { return static_cast<int>(Points.size()); }

  PackedColor Color1 = 0xFFFFFF;
  PackedColor Color2 = 0;
  int FillStyle = kFillSingleColor;
  int Texture = 0;
  std::vector<CDataPoint> Points;
};

class CAxisLabel {
 public:
  CAxisLabel() = default;
  CAxisLabel(const CAxisLabel&) = default;
  CAxisLabel(CAxisLabel&&) noexcept = default;
  CAxisLabel& operator=(const CAxisLabel&) = default;
  CAxisLabel& operator=(CAxisLabel&&) noexcept = default;
  virtual ~CAxisLabel() = default;

  const char* Text() const { return Label ? Label->c_str() : nullptr; }
  // Null clears the text.
  void SetText(const char* text);
  void SetText(std::optional<std::string> text) { Label = std::move(text); }

 private:
  std::optional<std::string> Label;
};
