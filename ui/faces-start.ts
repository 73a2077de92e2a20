import { loadLibraryFaces } from "./faces";

/** The library's faces, asked for when this module is evaluated (before the collection's). */
export const libraryFacesLoaded = loadLibraryFaces();
