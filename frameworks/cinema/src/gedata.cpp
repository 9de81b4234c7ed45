/*
 * Keeps a host value whose contents the host frees; ToFill gives out storage only where the
 * destructor can free it.
 */
#include "c4d/gedata.h"

GeData::~GeData() {
  const auto release = HostEntry(t_C4DOS_Gd, &C4DOS_Gd::Free);
  if (release != nullptr) release(&data_);
}

HostLink* GeData::GetBaseLink() const {
  const auto link = HostEntry(t_C4DOS_Gd, &C4DOS_Gd::GetBaseLink);
  return link != nullptr ? link(&data_) : nullptr;
}

HostGeData* GeData::ToFill() {
  return HostEntry(t_C4DOS_Gd, &C4DOS_Gd::Free) != nullptr ? &data_ : nullptr;
}
