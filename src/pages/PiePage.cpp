#include "pages/PiePage.h"

CPiePage::CPiePage(const char* title) : CPropertyPage(kPiePageTemplate, title) {}

void CPiePage::SetData(const PiePageData& data) {
  Data = data;
  Data.Label[kPieLabelCapacity - 1] = '\0';
  if (Data.Absolute == 0) Data.Limit = static_cast<float>(data.Limit * 100.0);
}

PiePageData CPiePage::GetData() const {
  PiePageData data = Data;
  if (data.Absolute == 0) data.Limit = static_cast<float>(Data.Limit * 0.01);
  return data;
}
