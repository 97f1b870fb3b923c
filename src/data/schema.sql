-- The learning database: categories, resources and their pictures, and the
-- two views the category lists read their counts from. Keys are GUID texts.

CREATE TABLE ResCategories (
    CategoryGUID          TEXT NOT NULL PRIMARY KEY,
    CategoryName          TEXT,
    CategoryVoiceFileName TEXT
);

CREATE TABLE Resources (
    ResourceGUID               TEXT NOT NULL UNIQUE,
    CategoryGUID               TEXT NOT NULL,
    ResourceName               TEXT,
    ResourceFirstPicName       TEXT,
    ResourceProgressInLearning INTEGER NOT NULL DEFAULT 0,
    ResourceState              INTEGER NOT NULL DEFAULT 1,
    -- insertion order; the resource list and the ordered player sort by it
    ResourceInsertIndex        INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE INDEX ResourcesByCategory ON Resources (CategoryGUID);

CREATE TABLE ResImages (
    ResImageID            TEXT NOT NULL PRIMARY KEY,
    ResourceID            TEXT NOT NULL,
    ResImageCaption       TEXT,
    ResImageFileName      TEXT,
    ResImageVoiceFileName TEXT
);
CREATE INDEX ResImagesByResource ON ResImages (ResourceID);

-- Every category with its number of resources, strange ones and memorised
-- ones; categories come in the order they were added.
CREATE VIEW QueryAllResCategories AS
SELECT C.CategoryGUID AS CategoryGUID,
       C.CategoryName AS CategoryName,
       (SELECT COUNT(*) FROM Resources R
         WHERE R.CategoryGUID = C.CategoryGUID) AS N1,
       (SELECT COUNT(*) FROM Resources R
         WHERE R.CategoryGUID = C.CategoryGUID
           AND R.ResourceProgressInLearning = 0) AS N2,
       (SELECT COUNT(*) FROM Resources R
         WHERE R.CategoryGUID = C.CategoryGUID
           AND R.ResourceProgressInLearning = 9) AS N3
  FROM ResCategories C
 ORDER BY C.rowid;

-- The same for learning and review: N2 and N3 count only resources in the
-- studying state, whether or not they have pictures yet.
CREATE VIEW QueryResCategoriesInfoOfStudingState AS
SELECT C.CategoryGUID AS CategoryGUID,
       C.CategoryName AS CategoryName,
       (SELECT COUNT(*) FROM Resources R
         WHERE R.CategoryGUID = C.CategoryGUID) AS N1,
       (SELECT COUNT(*) FROM Resources R
         WHERE R.CategoryGUID = C.CategoryGUID
           AND R.ResourceState = 1
           AND R.ResourceProgressInLearning = 0) AS N2,
       (SELECT COUNT(*) FROM Resources R
         WHERE R.CategoryGUID = C.CategoryGUID
           AND R.ResourceState = 1
           AND R.ResourceProgressInLearning = 9) AS N3
  FROM ResCategories C
 ORDER BY C.rowid;
