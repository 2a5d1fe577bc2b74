<tileset name="collection" tilewidth="48" tileheight="48" tilecount="3" columns="0">
 <tile id="0"><properties><property name="type" value="npc"/></properties><image source="a.png" width="48" height="96"/></tile>
 <tile id="7"/>
</tileset>
