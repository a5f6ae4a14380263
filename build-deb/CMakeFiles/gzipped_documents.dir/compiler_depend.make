# Empty custom commands generated dependencies file for gzipped_documents.
# This may be replaced when dependencies are built.
