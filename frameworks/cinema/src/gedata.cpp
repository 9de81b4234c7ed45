#include "c4d/gedata.h"

GeData::~GeData() {
  if (t_C4DOS_Gd != nullptr) t_C4DOS_Gd->Free(&data_);
}

HostLink* GeData::GetBaseLink() const { return t_C4DOS_Gd->GetBaseLink(&data_); }
