#include "c4d/filename.h"

Filename* ModulePath = nullptr;

Filename::Filename() : name_{} { t_C4DOS_Fn->Init(&name_); }

Filename::~Filename() { t_C4DOS_Fn->Free(&name_); }

void Filename::CopyFrom(const HostFilename& source) { t_C4DOS_Fn->Copy(&name_, &source); }
