#ifndef ZTPDF_PDFTRIANGLEMESH_H
#define ZTPDF_PDFTRIANGLEMESH_H

#include "ZtData/ZtList.h"
#include "ZtPDF/PDFShadingPatch.h"

class ZtTrafo;

// Colour error and refinement of the triangle meshes of Type 4 (free-form,
// edge flags) and Type 5 (lattice) shadings. The transform is borrowed.
namespace PDFShadingTools {

// The squared CIELAB distance between trafo of the edge's mid colour and the
// mean of trafo of its end colours.
double EdgeDE(const PDFShadingVertex& a, const PDFShadingVertex& b, ZtTrafo* trafo);
// The largest edge error (not squared) over all triangles of the mesh.
double CalcMaxDEType4(ZtList<PDFShadingVertex>& vertices, ZtTrafo* trafo);
double CalcMaxDEType5(ZtList<PDFShadingVertex>& vertices, int& verticesPerRow, ZtTrafo* trafo);
// Replace the mesh by one whose triangles are each divided into four.
void RefineTrianglesType4(ZtList<PDFShadingVertex>& vertices);
void RefineTrianglesType5(ZtList<PDFShadingVertex>& vertices, int& verticesPerRow);

}  // namespace PDFShadingTools

#endif
