// The host's file-name object: the module holds the storage, the host makes,
// copies and frees the contents through t_C4DOS_Fn. Without that sub-table or
// one of its entries the operation that needs it calls nothing and the name
// stays as it was; without Fn.Free no operation makes contents at all.
#pragma once

#include "c4d/host_table.h"

class Filename {
 public:
  // An empty file name.
  Filename();
  ~Filename();
  Filename(const Filename&) = delete;
  Filename& operator=(const Filename&) = delete;

  // Becomes a copy of source, which the host owns. false when the host could
  // not be asked to copy.
  bool CopyFrom(const HostFilename& source);
  // Becomes the folder that holds file. false when the host could not be
  // asked.
  bool SetDirectoryOf(const Filename& file);
  // Appends one path component. false when the host could not be asked.
  bool Append(const char* component);

  HostFilename* Raw() { return &name_; }
  const HostFilename* Raw() const { return &name_; }

 private:
  HostFilename name_;
};

// The module's own copy of the path of the module file, on the heap. Owned by
// the module entry: made at the first attachment, deleted at the last end;
// null before, after a refused attachment, when no memory was left or the
// host could not copy the path, and after the end.
extern Filename* ModulePath;
