// Fills a new data source step by step while a chart is built. The builder never deletes the data
// source: whoever asks for it with GetDataSource takes it over.
#pragma once

class CDataSource;

class CDataSourceBuilder {
 public:
  CDataSourceBuilder() = default;
  CDataSourceBuilder(const CDataSourceBuilder&) = delete;
  CDataSourceBuilder& operator=(const CDataSourceBuilder&) = delete;
  ~CDataSourceBuilder() = default;

  // Every operation but Create returns 4 while there is no data source.
  int Create();
  int SetTitle(const char* text);
  int AddSeries(const char* name);
  int AddPoint(double z, double x, double y, double size, const char* label);
  int AddCategoryLabel(const char* text);
  int NumberCategoryLabels();
  int SetDefaultRanges();
  int SetDataRange(double minimum, double maximum, int axis);
  int SetAxisName(const char* text, int axis);
  CDataSource* GetDataSource() const { return DataSource; }

  int SeriesCount() const { return SeriesAdded; }
  int PointsInCurrentSeries() const { return PointsInSeries; }

 private:
  int SeriesAdded = 0;
  int PointsInSeries = 0;
  CDataSource* DataSource = nullptr;
};
