#pragma once
// libqpdf's headers as the libraries that link it (the PDF engine, the metadata reader) include
// them, always through this file. Its JSON.hh holds a std::vector of its own class before that
// class is complete, which clang refuses under C++20 (the fuzz build and clang-tidy); no user
// of libqpdf here touches its JSON, so that class stays declared only. PointerHolder, libqpdf's
// old pointer type, is left out.

#define POINTERHOLDER_TRANSITION 4
#define JSON_HH
class JSON;

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/InputSource.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
