#include "ranking/ranking.h"

#ifndef NUBILO_RANKING_HOST
#define NUBILO_RANKING_HOST "localhost"
#endif
#ifndef NUBILO_RANKING_PAGE_URL
#define NUBILO_RANKING_PAGE_URL "http://" NUBILO_RANKING_HOST "/home/vendolin/ranking.html"
#endif

const char* rankingHost = NUBILO_RANKING_HOST;
const char* rankingPageUrl = NUBILO_RANKING_PAGE_URL;
