// SPDX-License-Identifier: GPL-3.0-or-later
// Two running copies of the program share one settings file, and each writes its whole
// document. Before writing, a copy merges what the other one wrote since: a three-way merge of
// the document as this copy last read or wrote it (base), the file as it is now (disk) and
// this copy's document (mine).
#pragma once

#include "IniStream.h"

namespace qv {

// mine becomes the merged document: the file's content, with every key this copy changed
// since base taking this copy's value (an emptied key is removed). The recent files (section
// "FileHist") and the typed histories (key "Hist" of any section) are merged entry by entry
// instead: this copy's list, without the entries the other copy removed, with the other copy's
// new entries after this copy's own new ones. Lines without a key of a section this copy
// changed are taken from mine whole.
void MergeSettings(const TIniStream& base, const TIniStream& disk, TIniStream& mine);
// Replaces the content of to by a copy of from's sections.
void CopySettings(const TIniStream& from, TIniStream& to);

}  // namespace qv
